# SPDX-FileCopyrightText: 2024 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by CPack on the package's files before it packs them (CPACK_PRE_BUILD_SCRIPTS): what Debian
# asks of a package and a plain installation has no use for. Manual pages and the changelog are
# compressed without a name or a time stamp, so that the same sources give the same package.
file(GLOB_RECURSE pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9])
foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot compress ${page}")
    endif()
endforeach()
file(GLOB docs LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/quillmark)
if(NOT docs)
    message(FATAL_ERROR "the package has no share/doc/quillmark/ (its copyright)")
endif()
file(COPY_FILE ${CPACK_QUILLMARK_CHANGELOG} ${docs}/changelog.Debian)
execute_process(COMMAND gzip -9nf ${docs}/changelog.Debian RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot compress the changelog")
endif()
# A package of the program's own, not one of Debian's archive: its first changelog entry closes no bug.
get_filename_component(share ${docs} DIRECTORY)
get_filename_component(share ${share} DIRECTORY)
file(MAKE_DIRECTORY ${share}/lintian/overrides)
file(COPY_FILE ${CPACK_QUILLMARK_LINTIAN_OVERRIDES} ${share}/lintian/overrides/quillmark)
