# sr_gzip_file(SOURCE OUTPUT TARGET): OUTPUT is SOURCE compressed as Debian wants installed
# documentation: gzip -9 with no name or time stamp inside, so the same file gives the same
# bytes. TARGET builds it with everything else. The command makes OUTPUT's folder itself, as
# every generator needs (Make does not make it; Ninja does).
include_guard(GLOBAL)
find_program(SR_GZIP gzip REQUIRED)
function(sr_gzip_file source output target)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${SR_GZIP} ${source} ${output}
                     DEPENDS ${source}
                     VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
