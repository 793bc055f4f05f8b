# cmake -DEXE=<executable> -P CheckExports.cmake
# Fails unless the executable's dynamic symbol table defines the interpreter's
# C API (what extension modules link against) and nothing of the engine.
if(NOT EXE)
  message(FATAL_ERROR "EXE is not set")
endif()
execute_process(COMMAND nm -D --defined-only -C ${EXE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm -D ${EXE} failed: ${err}")
endif()

foreach(api PyLong_FromLong _Py_NoneStruct PyArg_ParseTuple PyModule_Create2 Py_Initialize PyType_Ready)
  if(NOT symbols MATCHES "[ \n]${api}\n")
    message(FATAL_ERROR "${EXE} does not export ${api}")
  endif()
endforeach()

string(REGEX MATCHALL "[^\n]*(pyshim::|Tovik::|mt::)[^\n]*" engine "${symbols}")
if(engine)
  list(LENGTH engine count)
  list(JOIN engine "\n" lines)
  message(FATAL_ERROR "${EXE} exports ${count} engine symbols:\n${lines}")
endif()

string(REGEX MATCHALL "\n[0-9a-f]+ [A-Za-z] _?Py[^\n]*" api_symbols "\n${symbols}")
list(LENGTH api_symbols api_count)
message(STATUS "${EXE}: ${api_count} interpreter symbols exported, no engine symbol")
