# vltr_library(NAME DIR... [EXCLUDE main.cpp]): a static library of every .cpp in the folder
# (sub-folders listed after SUBDIRS), so new files need no change here.
function(vltr_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;EXCLUDE;LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# vltr_program(NAME LIB): the executable NAME from main.cpp, linked with the folder's library,
# and installed with the others.
function(vltr_program name lib)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${name} PRIVATE ${lib})
  vltr_install_program(${name})
endfunction()

# vltr_install_program(NAME): NAME into bin/ of the install tree. The programs find the
# installed data as ../share/vltr from their own folder (and start each other from it), so
# these two places are fixed rather than taken from GNUInstallDirs.
function(vltr_install_program name)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# vltr_test(NAME LIBS...): a GoogleTest binary of every .cpp in the current test folder.
function(vltr_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VLTR_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VLTR_SHARE_DIR="${VLTR_SHARE_DIR}"
    VLTR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VLTR_SOUND=off")
endfunction()

# vltr_test_uses(TEST TARGETS...): TEST is built after those of the programs, test programs
# and data targets it runs or reads that this tree builds.
function(vltr_test_uses test)
  foreach(target ${ARGN})
    if(TARGET ${target})
      add_dependencies(${test} ${target})
    endif()
  endforeach()
endfunction()

# vltr_compile_data(SOURCE OUTPUTS_VAR): data source NAME.EXT.txt compiled by mkdata into
# ${VLTR_SHARE_DIR}/NAME.EXT; the output is appended to OUTPUTS_VAR.
function(vltr_compile_data src outputs_var)
  get_filename_component(file ${src} NAME)
  string(REGEX REPLACE "\\.txt$" "" name ${file})
  set(out ${VLTR_SHARE_DIR}/${name})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  add_custom_command(OUTPUT ${out}
    COMMAND mkdata compile ${src} ${out}
    DEPENDS mkdata ${src}
    COMMENT "mkdata ${rel}"
    VERBATIM)
  set(${outputs_var} ${${outputs_var}} ${out} PARENT_SCOPE)
endfunction()

# vltr_form_library(LIBRARY OUTPUTS_VAR FORM_SOURCES...): the screen library LIBRARY (e.g.
# VLTRLOG.VLL) made of the screens of the form sources, in the order given.
function(vltr_form_library library outputs_var)
  set(script ${CMAKE_SOURCE_DIR}/cmake/form_library.cmake)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${library}.txt)
  set(out ${VLTR_SHARE_DIR}/${library})
  string(REPLACE ";" "|" form_list "${ARGN}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${text} -DSOURCES=${form_list} -P ${script}
    COMMAND mkdata compile ${text} ${out}
    DEPENDS mkdata ${ARGN} ${script}
    COMMENT "mkdata ${library} from the form sources"
    VERBATIM)
  set(${outputs_var} ${${outputs_var}} ${out} PARENT_SCOPE)
endfunction()
