#!/usr/bin/env bash
# Installs what the family needs to build, test and run on Debian (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev \
  libpcre2-dev libsimdjson-dev libmimalloc-dev uuid-dev libpam0g-dev libx11-dev nlohmann-json3-dev rapidjson-dev \
  libpam-modules libpam-runtime passwd \
  libedit-dev \
  xvfb xauth x11-utils sed findutils procps \
  doxygen dpkg-dev file lintian python3 >/dev/null
