# Fails naming every C++ file of the project that clang-format would change.
# -DCLANG_FORMAT=path -DSOURCE_DIR=the project's root
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format is needed to check the code's layout")
endif()
set(files)
foreach(folder src cli tests bench fuzz)
    file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
    list(APPEND files ${found})
endforeach()
list(SORT files)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message("${errors}")
    message(FATAL_ERROR "files not as clang-format leaves them; run clang-format -i on them")
endif()
