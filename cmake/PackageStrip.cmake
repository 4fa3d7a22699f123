# Run by CPack on the staged tree before it packs: the binaries lose the compilers' .comment and .note
# sections (which Debian's own packaging drops too) after CPack's strip.
file(GLOB binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${CPACK_TIDEWELL_OBJCOPY}" --remove-section=.comment --remove-section=.note "${binary}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
