# The Debian packages the scripts install, in one place; sourced by them.
# shellcheck shell=bash

# What building the programs needs.
# shellcheck disable=SC2034
build_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev
    libinih-dev libsndfile1-dev libsoxr-dev libebur128-dev flite1-dev libespeak-ng-dev
    espeak-ng-data
    fonts-liberation2 socat iproute2 help2man
)
# What the tests, the benchmarks, the package check and the screen-reader
# walk need besides.
# shellcheck disable=SC2034
test_packages=(
    pulseaudio pulseaudio-utils alsa-utils sox python3 python3-numpy libbenchmark-dev xvfb xdotool
    desktop-file-utils libxml2-utils appstream file lintian flite espeak-ng ffmpeg
    clang-format
    orca speech-dispatcher speech-dispatcher-espeak-ng openbox dbus-daemon dbus-bin at-spi2-core python3-gi
    gir1.2-atspi-2.0
)
# What the fuzz targets need besides the build: clang and its libFuzzer.
# shellcheck disable=SC2034
fuzz_packages=(clang libclang-rt-14-dev)
