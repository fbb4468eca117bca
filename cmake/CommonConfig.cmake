# Settings every target of the project shares: link auditra_common instead of repeating them.
add_library(auditra_common INTERFACE)
target_compile_features(auditra_common INTERFACE cxx_std_20)
target_compile_options(auditra_common INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow=local)
target_compile_definitions(auditra_common INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER QT_NO_FOREACH)
target_include_directories(auditra_common INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Adds one Qt Test executable to CTest.
#   auditra_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS db|gui])
# Tests labelled "db" need the loopback Firebird server that scripts/test starts.
function(auditra_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE auditra_common Qt6::Test ${T_LIBS})
  # The test doubles and fixtures under tests/support/.
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test tables read better with plain string literals.
  target_compile_options(${T_NAME} PRIVATE -UQT_NO_CAST_FROM_ASCII)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;AUDITRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
