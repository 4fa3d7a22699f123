# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on: the binary the
# package ships has full RELRO with immediate binding, PIE, a strong stack protector and fortified C
# library calls. Only for optimised builds: fortification needs optimisation, and the sanitizer presets
# (Debug) and the fuzz build keep their own flags. Optimisation, debug info and file-prefix maps stay the build type's.
option(TIDEWELL_HARDENING "Build with Debian's hardening flags where dpkg-buildflags is found" ON)
find_program(TIDEWELL_DPKG_BUILDFLAGS dpkg-buildflags)
if(TIDEWELL_HARDENING AND TIDEWELL_DPKG_BUILDFLAGS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT TIDEWELL_FUZZ)
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${TIDEWELL_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O.*|-ffile-prefix-map=.*)$")
    set(hardening_${kind} ${flags})
  endforeach()
  add_compile_options(${hardening_CPPFLAGS} "$<$<COMPILE_LANGUAGE:C>:${hardening_CFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${hardening_CXXFLAGS}>")
  add_link_options(${hardening_LDFLAGS})
  set(TIDEWELL_HARDENED ON)
else()
  set(TIDEWELL_HARDENED OFF)
endif()
