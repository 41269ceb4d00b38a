# sr_install_binary(TARGET DESTINATION): installs the program or module TARGET into
# DESTINATION. An install that strips (cmake --install --strip, and the package, which
# CPACK_STRIP_FILES strips) also drops the compiler's .comment section, as Debian strips its
# own packages' files.
include_guard(GLOBAL)
function(sr_install_binary target destination)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} LIBRARY DESTINATION ${destination})
  if(CMAKE_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
endfunction()
