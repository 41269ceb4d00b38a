# sr_folder_headers(TARGET FOLDER): the headers of the source folder FOLDER, included as
# "FOLDER/name.h", reach exactly the targets that link TARGET (and what links them in turn).
# Each folder's headers stand alone in an include directory of their own in the build tree,
# so a target's include path holds its own folder and its dependencies' folders, not the
# whole source tree: a header of a layer the target does not link is not found.
function(sr_folder_headers target folder)
  set(dir ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${dir}/${folder})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
