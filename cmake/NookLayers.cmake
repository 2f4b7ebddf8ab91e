# A layer is a static library whose users see only its own folders and the layers it depends on.
#
#   nook_layer(<target> FOLDERS <folder under src>... DEPENDS <lower layers>... LINK <other libraries>...
#              SOURCES <files relative to the calling CMakeLists.txt>...)
#
# Include wall: the layer exports ${CMAKE_BINARY_DIR}/include/<layer>/, which holds only a symlink per
# folder (<folder> -> src/<folder>), so "<folder>/X.h" resolves for this layer and the ones above it, and
# a folder of a layer that is not below stays out of reach.
#
# Link wall: <target>_linkcheck is a shared library of the layer's own objects, linked with
# --no-undefined against only DEPENDS and LINK. It is part of the default build, so a call into a layer
# that is not below fails the build even where no header was included.
function(nook_layer name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS;LINK;SOURCES" ${ARGN})
    string(REGEX REPLACE "^nook_" "" layer ${name})
    set(root ${CMAKE_BINARY_DIR}/include/${layer})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARG_FOLDERS)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()

    add_library(${name} STATIC ${ARG_SOURCES})
    # The link check puts these objects, and the lower layers' archives, into a shared library.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC nook_options ${ARG_DEPENDS} ${ARG_LINK})

    add_library(${name}_linkcheck SHARED $<TARGET_OBJECTS:${name}>)
    set_target_properties(${name}_linkcheck PROPERTIES LINKER_LANGUAGE CXX AUTOMOC OFF)
    target_link_libraries(${name}_linkcheck PRIVATE nook_options ${ARG_DEPENDS} ${ARG_LINK})
    target_link_options(${name}_linkcheck PRIVATE LINKER:--no-undefined)
endfunction()
