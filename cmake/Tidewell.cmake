# Shared helpers for the project's CMake files.

# tidewell_library(<name> SOURCES ... LIBS ...): one src/ folder as a static library, includes rooted at src/.
function(tidewell_library name)
  cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(NOT ARG_NO_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
endfunction()

# tidewell_test(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s]): one GoogleTest executable run by ctest,
# under the shared test main (QApplication on the offscreen platform unless the test sets another).
function(tidewell_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(${name} PRIVATE tidewell_test_main ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "TIDEWELL_ARTIFACT_DIR=${PROJECT_BINARY_DIR}/artifacts;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/qt-tsan.supp")
endfunction()

# tidewell_tests_from_files(LIBS ... [LABELS ...] [TIMEOUT s]): one test executable per *Test.cpp file of
# the current folder, so several areas can add tests to one folder without touching this file.
# Fakes and fixtures shared by tests are header-only, in tests/support/.
function(tidewell_tests_from_files)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  set(libs)
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET ${lib} OR lib MATCHES "::")
      list(APPEND libs ${lib})
    endif()
  endforeach()
  foreach(file IN LISTS test_files)
    get_filename_component(name ${file} NAME_WE)
    if(ARG_TIMEOUT)
      tidewell_test(${name} SOURCES ${file} LIBS ${libs} LABELS ${ARG_LABELS} TIMEOUT ${ARG_TIMEOUT})
    else()
      tidewell_test(${name} SOURCES ${file} LIBS ${libs} LABELS ${ARG_LABELS})
    endif()
  endforeach()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(tidewell_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
