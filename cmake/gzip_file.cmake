# sr_gzip_file(SOURCE OUTPUT TARGET): OUTPUT is SOURCE compressed as Debian wants installed
# documentation: gzip -9 with no name or time stamp inside, so the same file gives the same
# bytes. TARGET builds it with everything else.
include_guard(GLOBAL)
find_program(SR_GZIP gzip REQUIRED)
function(sr_gzip_file source output target)
  add_custom_command(OUTPUT ${output}
                     COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${SR_GZIP} ${source} ${output}
                     DEPENDS ${source}
                     VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
