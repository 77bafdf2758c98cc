// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#pragma once

// Packaging tools read the libraries a program loads on its own from ELF
// notes in the section ".note.dlopen" (the dlopen metadata convention:
// vendor "FDO", type 0x407c0c0a, a NUL-terminated JSON array of features),
// so an image that ships the library ships what it loads too. FEATURES is
// the array as an assembler string, its quotes escaped.
#define FORMATNAME_DLOPEN_NOTE(FEATURES)                 \
    __asm__(".pushsection .note.dlopen,\"a\",%note\n"    \
            ".balign 4\n"                                \
            ".long 4\n"                                  \
            ".long 2f - 1f\n"                            \
            ".long 0x407c0c0a\n"                         \
            ".asciz \"FDO\"\n"                           \
            "1: .asciz \"" FEATURES "\"\n"               \
            "2: .balign 4\n"                             \
            ".popsection\n")
