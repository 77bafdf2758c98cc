# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
SUMMARY = "File name templates for network camera events"
DESCRIPTION = "libformatname turns templates such as /rec/%Y%m%d_%H%M%S_#e_#s.jpg \
into the names of the files a network camera records. The formatname tool \
expands, checks and explains templates from a shell or a configuration page."
SECTION = "libs"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=d67bc1cca97030e53d434cfaec14b281"

# The release tarball of `cmake --build build --target dist`, put beside
# this recipe in files/ (a bbappend may point SRC_URI elsewhere).
SRC_URI = "file://libformatname-${PV}.tar.gz"
S = "${WORKDIR}/libformatname-${PV}"

inherit cmake pkgconfig

# Nothing to build against: the library loads libglib-2.0.so.0 itself the
# first time a template describes an event ("#E"), and the camera's status
# cache client library (libstatuscache.so.1) the first time a template
# reads the status cache. Neither is linked, so the shlibs step does not see
# them: GLib is recommended here, the status cache library is the camera's.
RRECOMMENDS:${PN} = "glib-2.0"

# The catalogues of the configuration texts, built by msgfmt; the locale
# split puts each into its own libformatname-locale-<language> package.
# An image that wants only some builds those: FORMATNAME_LANGUAGES = "de;ja".
DEPENDS += "gettext-native"
FORMATNAME_LANGUAGES ??= ""

# No tests, benchmarks or fuzzers in an image build, and no status cache
# stand-in: the camera has its own client library.
EXTRA_OECMAKE = " \
    -DFORMATNAME_TESTS=OFF \
    -DFORMATNAME_BENCHMARKS=OFF \
    -DFORMATNAME_FUZZERS=OFF \
    -DFORMATNAME_INSTALL_STANDIN=OFF \
    -DFORMATNAME_TRANSLATIONS=ON \
    -DFORMATNAME_LANGUAGES='${FORMATNAME_LANGUAGES}' \
"

# The command-line tool (and json-c, which it reads requests with).
PACKAGECONFIG ??= "tool"
PACKAGECONFIG[tool] = "-DFORMATNAME_TOOL=ON,-DFORMATNAME_TOOL=OFF,json-c"

PACKAGE_BEFORE_PN = "${PN}-tools"
FILES:${PN}-tools = "${bindir}/formatname ${datadir}/bash-completion"
