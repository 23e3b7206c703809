# The Windows build of the portable host libraries: the header-only libraries Debian ships for
# the build machine (Boost, nlohmann/json) are shared with the cross compiler through a folder
# that holds only them, and GoogleTest is built from its Debian source.
set(shared_headers "${CMAKE_BINARY_DIR}/shared-headers")
file(MAKE_DIRECTORY "${shared_headers}")
foreach(library boost nlohmann)
  file(CREATE_LINK "/usr/include/${library}" "${shared_headers}/${library}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${shared_headers}")

# find_package(nlohmann_json) finds this before anything on the cross compiler's own paths.
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake"
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "endif()\n")
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config-version.cmake"
     "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

# The tests run under Wine in a prefix of this build's own, quietly, and without the .NET and
# browser engines that Wine would offer to install on first start.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
    "${WINE_PROGRAM}")

# Windows 10 and later; Asio needs to know.
add_compile_definitions(_WIN32_WINNT=0x0A00)
link_libraries(ws2_32 mswsock)

if(VELK_BUILD_TESTS)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()
