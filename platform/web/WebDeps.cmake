# The browser build's libraries: a prefix made by scripts/web-deps (PIPIT_WEB_DEPS), found through
# its pkg-config files the way the native build finds Debian's. Included before the packages are
# looked up, only when the compiler is emscripten.
set(PIPIT_WEB_DEPS "" CACHE PATH "The prefix scripts/web-deps built")
if(NOT PIPIT_WEB_DEPS OR NOT EXISTS "${PIPIT_WEB_DEPS}/.complete")
  message(FATAL_ERROR "PIPIT_WEB_DEPS must name a complete prefix of scripts/web-deps "
                      "(got '${PIPIT_WEB_DEPS}'); ./run web makes one")
endif()
# pkg-config's answers are cached; a new prefix (new versions) must ask again.
if(NOT "${PIPIT_WEB_DEPS}" STREQUAL "${PIPIT_WEB_DEPS_SEEN}")
  foreach(module SDL2 MPG123 PUGIXML SIMDJSON)
    unset(__pkg_config_checked_${module} CACHE)
  endforeach()
  get_cmake_property(_cached CACHE_VARIABLES)
  foreach(var ${_cached})
    if(var MATCHES "^pkgcfg_lib_")
      unset(${var} CACHE)
    endif()
  endforeach()
  set(PIPIT_WEB_DEPS_SEEN "${PIPIT_WEB_DEPS}" CACHE INTERNAL "")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${PIPIT_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(PREPEND CMAKE_FIND_ROOT_PATH "${PIPIT_WEB_DEPS}")
set(ZLIB_ROOT "${PIPIT_WEB_DEPS}")
set(ZLIB_INCLUDE_DIR "${PIPIT_WEB_DEPS}/include" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${PIPIT_WEB_DEPS}/lib/libz.a" CACHE FILEPATH "" FORCE)
# Exceptions behave as natively: emscripten turns them off by default, and a throw would then end
# the page's program instead of reaching its handler.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang finds a few things g++ does not warn about in the shared code; they stay visible as
# warnings here, and the native build's -Werror is the one that gates.
add_compile_options(-Wno-error=unused-private-field -Wno-error=unused-const-variable
                    -Wno-error=overloaded-virtual)
