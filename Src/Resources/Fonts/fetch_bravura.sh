#!/usr/bin/env bash
# fetch_bravura.sh FOLDER: the pinned SMuFL font package from the npm registry, checked against its integrity
# hash and unpacked into FOLDER/package (bravura.otf, its licence). npm fetches it (its cache serves repeated
# builds); where npm is not installed the same tarball is taken from the registry's address. Either way the
# integrity hash decides.
set -euo pipefail
name=@vexflow-fonts/bravura
version=1.0.2
tarball=vexflow-fonts-bravura-$version.tgz
address=https://registry.npmjs.org/$name/-/bravura-$version.tgz
integrity=sha512-n3KC5hpv1CEoZCbMJ43WeUq71cIIycOUlWe2RU5OOIIKrQ9V8n0KV8v/oX/MDHokTXvUyTo4vJ2dsoMyMBeg4w==
python=/usr/bin/python3
folder=$1
mkdir -p "$folder"
cd "$folder"
if [[ ! -f "$tarball" ]]; then
    if command -v npm >/dev/null; then
        npm pack --silent "$name@$version" >/dev/null || true
    fi
    if [[ ! -f "$tarball" ]]; then
        "$python" - "$address" "$tarball" <<'PY' || true
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=60) as response, open(sys.argv[2], "wb") as out:
    out.write(response.read())
PY
    fi
    if [[ ! -s "$tarball" ]]; then
        rm -f "$tarball"
        echo "cannot fetch $name@$version from the npm registry (network or registry unreachable);" \
             "the music font is built from it" >&2
        exit 1
    fi
fi
actual=$("$python" -c 'import base64, hashlib, sys
print("sha512-" + base64.b64encode(hashlib.sha512(open(sys.argv[1], "rb").read()).digest()).decode())' "$tarball")
if [[ "$actual" != "$integrity" ]]; then
    rm -f "$tarball"
    echo "$tarball does not match the pinned integrity hash of $name@$version" >&2
    exit 1
fi
rm -rf package
tar xzf "$tarball" package/bravura.otf package/LICENSE.txt
