// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// libgit2, loaded when a history store or a sync is first used rather than linked into the
// program: it and the dozen libraries it pulls in would cost every start of the program, which
// never needs them. Every function the logic calls is resolved at load into one table, so that a
// library lacking one is refused at load instead of failing at the call. Private to the logic
// library: no header of its API includes this one.

#include <QString>

#include <git2.h>
#include <git2/sys/commit.h>

namespace libgit2 {

// The functions of libgit2 the history store and the sync call, without their "git_" prefix.
#define QUILLMARK_LIBGIT2_FUNCTIONS(X)                                                                                 \
    X(libgit2_init)                                                                                                    \
    X(libgit2_shutdown)                                                                                                \
    X(libgit2_opts)                                                                                                    \
    X(error_last)                                                                                                      \
    X(repository_open_ext)                                                                                             \
    X(repository_init_ext)                                                                                             \
    X(repository_odb)                                                                                                  \
    X(repository_free)                                                                                                 \
    X(odb_backend_loose)                                                                                               \
    X(odb_add_backend)                                                                                                 \
    X(odb_write)                                                                                                       \
    X(odb_hash)                                                                                                        \
    X(odb_exists)                                                                                                      \
    X(odb_foreach)                                                                                                     \
    X(odb_free)                                                                                                        \
    X(oid_tostr)                                                                                                       \
    X(oid_fromstr)                                                                                                     \
    X(oid_cpy)                                                                                                         \
    X(oid_cmp)                                                                                                         \
    X(signature_new)                                                                                                   \
    X(signature_free)                                                                                                  \
    X(treebuilder_new)                                                                                                 \
    X(treebuilder_insert)                                                                                              \
    X(treebuilder_write)                                                                                               \
    X(treebuilder_free)                                                                                                \
    X(tree_lookup)                                                                                                     \
    X(tree_entry_byname)                                                                                               \
    X(tree_entry_byindex)                                                                                              \
    X(tree_entry_id)                                                                                                   \
    X(tree_entry_type)                                                                                                 \
    X(tree_entrycount)                                                                                                 \
    X(tree_free)                                                                                                       \
    X(blob_lookup)                                                                                                     \
    X(blob_rawcontent)                                                                                                 \
    X(blob_rawsize)                                                                                                    \
    X(blob_free)                                                                                                       \
    X(commit_lookup)                                                                                                   \
    X(commit_create_from_ids)                                                                                          \
    X(commit_author)                                                                                                   \
    X(commit_committer)                                                                                                \
    X(commit_message)                                                                                                  \
    X(commit_parent_id)                                                                                                \
    X(commit_parentcount)                                                                                              \
    X(commit_time)                                                                                                     \
    X(commit_tree)                                                                                                     \
    X(commit_tree_id)                                                                                                  \
    X(commit_free)                                                                                                     \
    X(reference_create)                                                                                                \
    X(reference_name_to_id)                                                                                            \
    X(reference_remove)                                                                                                \
    X(reference_target)                                                                                                \
    X(reference_free)                                                                                                  \
    X(reference_iterator_new)                                                                                          \
    X(reference_iterator_glob_new)                                                                                     \
    X(reference_next)                                                                                                  \
    X(reference_next_name)                                                                                             \
    X(reference_iterator_free)                                                                                         \
    X(reference_lookup)                                                                                                \
    X(reference_delete)                                                                                                \
    X(graph_descendant_of)                                                                                             \
    X(remote_create_anonymous)                                                                                         \
    X(remote_connect)                                                                                                  \
    X(remote_ls)                                                                                                       \
    X(remote_download)                                                                                                 \
    X(remote_update_tips)                                                                                              \
    X(remote_upload)                                                                                                   \
    X(remote_disconnect)                                                                                               \
    X(remote_free)                                                                                                     \
    X(credential_username_new)                                                                                         \
    X(credential_ssh_key_new)                                                                                          \
    X(credential_ssh_key_from_agent)                                                                                   \
    X(credential_userpass_plaintext_new)                                                                               \
    X(error_set_str)                                                                                                   \
    X(tree_entry_name)                                                                                                 \
    X(merge_file)                                                                                                      \
    X(merge_file_result_free)                                                                                          \
    X(merge_base)                                                                                                      \
    X(remote_fetch)                                                                                                    \
    X(remote_push)

// One function pointer for each name in the list above, null until filled. The same list drives
// the members here and the lookups in resolve(), so a function is added by one new X(...) line and
// the two cannot drift apart. load() fills a local table and copies it over the shared one only
// after the library has started, so a failed load leaves the shared pointers as they were: null if
// nothing was loaded before, and calling through one would crash.
struct Libgit2
{
// The type comes from libgit2's own header: X(odb_write) becomes a member `odb_write` with the
// type of a pointer to git_odb_write, so calls through the table are checked like direct ones.
// decltype does not evaluate its operand, so naming the function here makes no link to the
// library. The leading :: looks the function up in the global namespace, outside this one. A
// variadic function such as git_libgit2_opts stays variadic, which lets load() pass it different
// arguments for each option.
#define QUILLMARK_LIBGIT2_MEMBER(name) decltype(&::git_##name) name = nullptr;
    // A name that the included libgit2 headers do not declare stops the build here, while one that
    // only the library found at run time lacks is caught by resolve(). A function declared outside
    // git2.h needs its own header included above, as git2/sys/commit.h is for
    // git_commit_create_from_ids.
    QUILLMARK_LIBGIT2_FUNCTIONS(QUILLMARK_LIBGIT2_MEMBER)
#undef QUILLMARK_LIBGIT2_MEMBER
};

// The file name the library is loaded by: its SONAME as found when the program was configured,
// or the one in QUILLMARK_LIBGIT2 when that is set.
QByteArray libgit2Name();

// Loads libgit2 and sets it up for the store (once a process for each name). Null, with the
// reason in `why`, when it cannot be loaded, lacks a function or does not start; a name that
// failed is not tried again.
const Libgit2 *loadLibgit2(QString *why);

// The table loaded: only after loadLibgit2() succeeded.
const Libgit2 &git();

} // namespace libgit2
