# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Sourced by the tests that install the build into a scratch DESTDIR.
#
# install_build BUILD_DIR SCRATCH [COMPONENT]
#   cmake --install BUILD_DIR (under $DESTDIR), and sets install_manifests
#   to the folder that then holds the install's manifests. An install
#   writes them into the build tree; a user who may not write it (the
#   suite run as another user than the build's) gets them in SCRATCH.
install_build() {
    local build=$1 scratch=$2 component=${3:-}
    if [[ -w $build ]]; then
        install_manifests=$build
        cmake --install "$build" ${component:+--component "$component"}
        return
    fi
    install_manifests=$scratch
    sed "s|\"$build/\${CMAKE_INSTALL_MANIFEST}\"|\"$scratch/\${CMAKE_INSTALL_MANIFEST}\"|" \
        "$build/cmake_install.cmake" >"$scratch/cmake_install.cmake" &&
        cmake ${component:+-DCMAKE_INSTALL_COMPONENT="$component"} -P "$scratch/cmake_install.cmake"
}
