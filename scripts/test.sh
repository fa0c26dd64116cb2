#!/usr/bin/env bash
# Builds (if needed) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# LibreOffice reads our ODS, XLSX and RTF files in the interop tests, an independent check on
# every run; without it those tests are skipped.
interop=()
for p in libreoffice-calc-nogui libreoffice-writer-nogui; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || interop+=("$p")
done
if [ ${#interop[@]} -gt 0 ] && command -v apt-get >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 "${interop[@]}" ||
    echo "aviso: LibreOffice não foi instalado; os testes de interoperabilidade serão pulados" >&2
fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build
ctest --test-dir build --output-on-failure -j2 "$@"
