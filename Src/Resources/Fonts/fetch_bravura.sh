#!/usr/bin/env bash
# fetch_bravura.sh FOLDER: the pinned SMuFL font package from the npm registry, checked against its integrity
# hash and unpacked into FOLDER/package (bravura.otf, its licence). npm's own cache serves repeated builds.
set -euo pipefail
name=@vexflow-fonts/bravura
version=1.0.2
integrity=sha512-n3KC5hpv1CEoZCbMJ43WeUq71cIIycOUlWe2RU5OOIIKrQ9V8n0KV8v/oX/MDHokTXvUyTo4vJ2dsoMyMBeg4w==
folder=$1
mkdir -p "$folder"
cd "$folder"
tarball=vexflow-fonts-bravura-$version.tgz
if [[ ! -f "$tarball" ]]; then
    if ! command -v npm >/dev/null; then
        echo "the music font is built from $name@$version of the npm registry: npm is needed (install nodejs)" >&2
        exit 1
    fi
    if ! npm pack --silent "$name@$version" >/dev/null; then
        echo "cannot fetch $name@$version from the npm registry (network or registry unreachable)" >&2
        exit 1
    fi
fi
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [[ "$actual" != "$integrity" ]]; then
    rm -f "$tarball"
    echo "$tarball does not match the pinned integrity hash of $name@$version" >&2
    exit 1
fi
rm -rf package
tar xzf "$tarball" package/bravura.otf package/LICENSE.txt
