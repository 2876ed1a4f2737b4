# One GoogleTest executable per module, registered as one CTest test so that
# Wine's start-up cost is paid once per module rather than once per case.
function(kst_add_test name)
  cmake_parse_arguments(ARG "GUI;WINDOWS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(ARG_GUI)
    # Tests that move the focus and activate windows run one at a time: a
    # window of another test executable on the same display would take the
    # focus from them.
    set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_LOCK desktop_focus)
  elseif(ARG_WINDOWS)
    # Tests that show windows of their own wait for them too: a window shown
    # in front of the program under a GUI test takes the click meant for it
    # and covers the picture it reads from the screen.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop_focus)
  endif()
endfunction()

# The folder of the drawing program's sample drawings in the shared test
# data, beside the checkout or beside the folder that holds it; empty when
# there is none.
function(kst_find_drawing_samples out)
  set(found "")
  foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/testdata/drawings
                    ${CMAKE_SOURCE_DIR}/../../shared/testdata/drawings)
    if(NOT found AND IS_DIRECTORY ${candidate})
      get_filename_component(found ${candidate} ABSOLUTE)
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# One static library per source folder, made of the folder's own sources.
function(kst_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# A test executable from every *Test.cpp of the calling folder.
function(kst_add_module_test name)
  cmake_parse_arguments(ARG "GUI;WINDOWS" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(kind "")
  if(ARG_GUI)
    set(kind GUI)
  elseif(ARG_WINDOWS)
    set(kind WINDOWS)
  endif()
  kst_add_test(${name} ${kind} SOURCES ${sources} LIBS ${ARG_LIBS})
endfunction()
