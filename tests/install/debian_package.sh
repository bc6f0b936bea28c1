#!/usr/bin/env bash
# The Debian package made by CPack from a finished build: its fields, that it holds exactly the
# installed files with sound modes, and what lintian says of it.
# Usage: debian_package.sh <build folder>. Exit 77 (skipped) when a tool is missing.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "skipped: no CPack configuration in $BUILD"; exit 77; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
source "$(dirname "$0")/checks.sh"

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; echo "FAILED: cpack"; exit 1; }
DEB=$(ls "$WORK"/out/*.deb 2>/dev/null | head -1)
[ -n "$DEB" ] || { cat "$WORK/cpack.log"; echo "FAILED: no .deb made"; exit 1; }
echo "package: $(basename "$DEB")"

field() { dpkg-deb -f "$DEB" "$1"; }
check "package name" [ "$(field Package)" = chess3d ]
check "architecture" [ "$(field Architecture)" = "$(dpkg --print-architecture)" ]
depends=$(field Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libqt6widgets6 libopengl0 'libglu1-mesa | libglu1'; do
    check "depends on $lib" grep -qF -- "$lib" <<<"$depends"
done
check "recommends the caption's fonts" [ "$(field Recommends)" = fonts-dejavu-core ]

dpkg-deb -c "$DEB" >"$WORK/contents"
listing() { awk '{print $6}' "$WORK/contents" | sed 's|^\./|/|'; }
mode_of() { awk -v f="./${1#/}" '$6 == f {print $1}' "$WORK/contents"; }
for file in /usr/bin/viewer /usr/bin/config /usr/bin/chess3d; do
    check "$file is there and runnable" [ "$(mode_of "$file")" = "-rwxr-xr-x" ]
done
for file in /usr/share/chess3d/Korvana.pgn /usr/share/applications/chess3d.desktop \
    /usr/share/icons/hicolor/48x48/apps/chess3d.png /usr/share/icons/hicolor/256x256/apps/chess3d.png \
    /usr/share/man/man6/viewer.6.gz /usr/share/man/man6/config.6.gz /usr/share/man/man6/chess3d.6.gz \
    /usr/share/doc/chess3d/changelog.gz; do
    check "$file is there" [ "$(mode_of "$file")" = "-rw-r--r--" ]
done
models=$(listing | grep -c '^/usr/share/chess3d/data/.*\.ms3d$')
textures=$(listing | grep -c '^/usr/share/chess3d/data/.*\.bmp$')
check "18 models in the share folder (got $models)" [ "$models" -eq 18 ]
check "the textures in the share folder (got $textures)" [ "$textures" -ge 16 ]
extra=$(listing | grep -Ec '/(replay|snapshot|genmodels|makeicon|[a-z_]*_tests)$')
outside=$(listing | grep -v '^/$' | grep -vc '^/usr/')
check "no developer tools or tests packaged" [ "$extra" -eq 0 ]
check "nothing outside /usr" [ "$outside" -eq 0 ]

# The files as the package unpacks them.
dpkg-deb -x "$DEB" "$WORK/root"
check "the packaged game file is the shipped one" \
    cmp -s "$WORK/root/usr/share/chess3d/Korvana.pgn" "$BUILD/Korvana.pgn"
for program in viewer config; do
    check "$program is stripped" bash -c "! readelf -S \"\$1\" | grep -q '\.symtab'" - \
        "$WORK/root/usr/bin/$program"
done
check "the desktop entry runs the launcher" grep -qx 'Exec=chess3d %f' \
    "$WORK/root/usr/share/applications/chess3d.desktop"
for page in viewer config chess3d; do
    warnings=$(zcat "$WORK/root/usr/share/man/man6/$page.6.gz" | groff -man -ww -z 2>&1)
    check "manual page $page reads cleanly: $warnings" [ -z "$warnings" ]
done

# lintian: no complaint but the missing copyright file (the licence is the owners' to state).
if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$DEB" 2>/dev/null | grep -E '^[EW]: ' >"$WORK/lintian" || true
    cat "$WORK/lintian"
    check "lintian finds nothing else" [ "$(grep -vc ' no-copyright-file' "$WORK/lintian")" -eq 0 ]
else
    echo "note: lintian is not installed; not run"
fi

finish "the Debian package is sound"
