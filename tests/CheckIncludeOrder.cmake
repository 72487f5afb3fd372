# Checks that every quoted include in src/ points down the folder order, so
# the libraries can be linked one way. Each folder, a subfolder included, has
# its level; from the bottom up:
#   resources, share < controls < optimize (the chain) < audio (the phrase)
#   < audio/devices, data, convert, app/core
#   < app/access, audio/widgets, optimize/widgets, speech < mainwnd < app
# A file may include files of its own level and below. Run as
#   cmake -DSOURCE_DIR=<src> -P CheckIncludeOrder.cmake
# It names every upward include and every folder it does not know.

cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(LEVEL_resources 0)
set(LEVEL_share 0)
set(LEVEL_controls 1)
set(LEVEL_optimize 2)
set(LEVEL_audio 3)
set(LEVEL_audio/devices 4)
set(LEVEL_data 4)
set(LEVEL_convert 4)
set(LEVEL_app/core 4)
set(LEVEL_app/access 5)
set(LEVEL_audio/widgets 5)
set(LEVEL_optimize/widgets 5)
set(LEVEL_speech 5)
set(LEVEL_mainwnd 6)
set(LEVEL_app 7)

# The level of the file at the path relative to src/ into OUT; empty when its
# folder is not in the order.
function(level_of RELATIVE OUT)
    get_filename_component(folder "${RELATIVE}" DIRECTORY)
    if(DEFINED LEVEL_${folder})
        set(${OUT} ${LEVEL_${folder}} PARENT_SCOPE)
    else()
        set(${OUT} "" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    if(NOT source MATCHES "/")
        continue()
    endif()
    level_of("${source}" own_level)
    if(own_level STREQUAL "")
        list(APPEND faults "${source}: its folder has no place in the order")
        continue()
    endif()
    get_filename_component(own_folder "${source}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" target "${line}")
        # A bare name is a file of the same folder.
        if(NOT target MATCHES "/")
            set(target "${own_folder}/${target}")
        endif()
        if(NOT EXISTS "${SOURCE_DIR}/${target}")
            continue()
        endif()
        level_of("${target}" target_level)
        if(target_level STREQUAL "")
            list(APPEND faults "${source} includes ${target}, whose folder has no place in the order")
        elseif(target_level GREATER own_level)
            list(APPEND faults "${source} includes ${target}, which is higher up")
        endif()
    endforeach()
endforeach()

if(faults)
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} includes against the folder order")
endif()
list(LENGTH sources count)
message(STATUS "${count} files include downward only")
