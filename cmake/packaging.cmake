# SPDX-FileCopyrightText: 2024 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package (make deb, and the package test of make test): CPack's DEB generator over
# the install rules, with the package's copyright and changelog in its documentation folder.

set(QUILLMARK_DEB_MAINTAINER "The Quillmark developers <quillmark@users.noreply.github.com>"
    CACHE STRING "The Maintainer of the Debian package")
set(QUILLMARK_DEB_RELEASE 1 CACHE STRING "The Debian revision of the package")
set(QUILLMARK_DEB_VERSION ${PROJECT_VERSION}-${QUILLMARK_DEB_RELEASE})

set(deb_doc ${CMAKE_INSTALL_DATADIR}/doc/quillmark)
install(FILES data/debian/copyright DESTINATION ${deb_doc})
# The changelog, and the manual page compressed, go into the package alone (debstaging.cmake).
configure_file(data/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debstaging.cmake)
set(CPACK_QUILLMARK_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
set(CPACK_QUILLMARK_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides)

# The Debian package that holds a library the program loads by name (dlopen), which the tools that
# read linked libraries cannot see: empty when dpkg does not know the file.
function(quillmark_package_of soname out)
    find_library(QUILLMARK_FILE_${soname} NAMES ${soname})
    set(package "")
    find_program(DPKG_QUERY dpkg-query)
    if(QUILLMARK_FILE_${soname} AND DPKG_QUERY)
        file(REAL_PATH ${QUILLMARK_FILE_${soname}} file)
        execute_process(COMMAND ${DPKG_QUERY} -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE found ERROR_QUIET)
        if(found EQUAL 0 AND owner MATCHES "^([^:, ]+)")
            set(package ${CMAKE_MATCH_1})
        endif()
    endif()
    set(${out} ${package} PARENT_SCOPE)
endfunction()
set(loaded_packages)
# libgit2 for the history store; fontconfig, read ahead by the launcher while Qt loads.
foreach(soname ${QUILLMARK_LIBGIT2_SONAME} libfontconfig.so.1)
    quillmark_package_of(${soname} package)
    if(package)
        list(APPEND loaded_packages ${package})
    else()
        message(WARNING "No Debian package found for ${soname}, which the program loads: the package "
                        "will not depend on it")
    endif()
endforeach()
list(JOIN loaded_packages ", " loaded_depends)
message(STATUS "The Debian package depends on the loaded libraries' packages: ${loaded_depends}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "The Quillmark developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMARK_DEB_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "notes organiser: categories, tabs and plain text notes")
# The extended description, its lines as Debian wraps them.
set(CPACK_PACKAGE_DESCRIPTION [=[
Quillmark keeps notes in a notebook, a folder of plain text files. A
notebook holds categories, each category an ordered row of tabs, and
each tab is one note in a file of its own, so that every other tool can
read it. Notes are saved when you leave them, and only when they
changed; earlier versions of every note and the deleted tabs are kept
outside the notebook.

The notes can be searched, shown as tables and exported as HTML pages,
also from the command line without a window.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLMARK_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quillmark/quillmark)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${loaded_depends})
# Qt's own dialogs speak the language of the language file when its translations are there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
