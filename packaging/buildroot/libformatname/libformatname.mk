################################################################################
#
# libformatname
#
################################################################################
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors

LIBFORMATNAME_VERSION = 1.2.0
# The release tarball of `cmake --build build --target dist`, put beside
# this file; LIBFORMATNAME_OVERRIDE_SRCDIR in local.mk builds a source tree
# instead.
LIBFORMATNAME_SOURCE = libformatname-$(LIBFORMATNAME_VERSION).tar.gz
LIBFORMATNAME_SITE = file://$(LIBFORMATNAME_PKGDIR)
LIBFORMATNAME_LICENSE = MIT
LIBFORMATNAME_LICENSE_FILES = LICENSE
LIBFORMATNAME_INSTALL_STAGING = YES
# The library links nothing but the C library: it loads GLib (which the
# event descriptions option puts on the target) and the camera's status
# cache client library at run time.
LIBFORMATNAME_DEPENDENCIES = host-pkgconf
LIBFORMATNAME_CONF_OPTS = \
	-DFORMATNAME_TESTS=OFF \
	-DFORMATNAME_BENCHMARKS=OFF \
	-DFORMATNAME_FUZZERS=OFF \
	-DFORMATNAME_INSTALL_STANDIN=OFF

# The catalogues of the configuration texts where the system has NLS (msgfmt
# from host-gettext); BR2_ENABLE_LOCALE_PURGE keeps only the languages the
# image lists.
ifeq ($(BR2_SYSTEM_ENABLE_NLS),y)
LIBFORMATNAME_CONF_OPTS += -DFORMATNAME_TRANSLATIONS=ON -DFORMATNAME_LANGUAGES=
LIBFORMATNAME_DEPENDENCIES += host-gettext
else
LIBFORMATNAME_CONF_OPTS += -DFORMATNAME_TRANSLATIONS=OFF
endif

ifeq ($(BR2_PACKAGE_LIBFORMATNAME_TOOL),y)
LIBFORMATNAME_CONF_OPTS += -DFORMATNAME_TOOL=ON
LIBFORMATNAME_DEPENDENCIES += json-c
else
LIBFORMATNAME_CONF_OPTS += -DFORMATNAME_TOOL=OFF
endif

$(eval $(cmake-package))
