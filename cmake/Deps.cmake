# GLEW and Xerces-C++ as imported static libraries from the prefix that
# scripts/build-deps fills (scripts/setup runs it).
if(NOT KST_DEPS_PREFIX)
  # The same default as the scripts, so that a hand-made build tree finds
  # what scripts/setup built.
  if(DEFINED ENV{KST_DEPS})
    set(_kst_deps_default "$ENV{KST_DEPS}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_kst_deps_default "$ENV{XDG_CACHE_HOME}/kestrin/deps")
  else()
    set(_kst_deps_default "$ENV{HOME}/.cache/kestrin/deps")
  endif()
  set(KST_DEPS_PREFIX "${_kst_deps_default}" CACHE PATH
      "Prefix holding the cross-built GLEW and Xerces-C++" FORCE)
endif()

set(_kst_deps_missing)
foreach(_kst_file include/GL/glew.h include/GL/wglew.h lib/libglew32.a
                  include/xercesc/util/PlatformUtils.hpp
                  include/xercesc/util/Xerces_autoconf_config.hpp lib/libxerces-c.a)
  if(NOT EXISTS "${KST_DEPS_PREFIX}/${_kst_file}")
    list(APPEND _kst_deps_missing "${_kst_file}")
  endif()
endforeach()
if(_kst_deps_missing)
  list(JOIN _kst_deps_missing ", " _kst_deps_missing)
  message(FATAL_ERROR
    "GLEW and Xerces-C++ are missing from KST_DEPS_PREFIX=${KST_DEPS_PREFIX} "
    "(no ${_kst_deps_missing}). Run scripts/setup, or scripts/build-deps <prefix> "
    "and configure with -DKST_DEPS_PREFIX=<prefix>.")
endif()

add_library(GLEW::glew STATIC IMPORTED)
set_target_properties(GLEW::glew PROPERTIES
  IMPORTED_LOCATION "${KST_DEPS_PREFIX}/lib/libglew32.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KST_DEPS_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC
  INTERFACE_LINK_LIBRARIES opengl32)

# The installed configuration header defines XERCES_STATIC_LIBRARY itself;
# the Windows transcoder and code-page lookup need advapi32 (registry).
add_library(XercesC::XercesC STATIC IMPORTED)
set_target_properties(XercesC::XercesC PROPERTIES
  IMPORTED_LOCATION "${KST_DEPS_PREFIX}/lib/libxerces-c.a"
  IMPORTED_LINK_INTERFACE_LANGUAGES CXX
  INTERFACE_INCLUDE_DIRECTORIES "${KST_DEPS_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES advapi32)
