#!/bin/sh
# Checks the Debian package that `make package` built in BUILD_DIR:
#   - its file list against tests/package/contents.txt, its computed
#     dependencies;
#   - the menu entry (desktop-file-validate), the AppStream data
#     (appstreamcli, offline), both manual pages (man --warnings);
#   - lintian: no errors (warnings and notes are printed);
#   - unpacked into a temporary root (dpkg -x): velkaro-cli --version and
#     velkaro-cli list run from there.
# Usage: tools/check-package.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
deb=$(ls -t "$BUILD_DIR"/package/velkaro_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "no package in $BUILD_DIR/package; run make package" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
ok() { echo "ok: $*"; }

echo "package: $deb ($(stat -c %s "$deb") bytes)"

# The file list (directories left out).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print "/" $6 }' | sort > "$root/contents"
if diff -u tests/package/contents.txt "$root/contents"; then
    ok "file list"
else
    fail "file list differs from tests/package/contents.txt (- expected, + packaged)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
    *libqt6widgets6*libc6*|*libc6*libqt6widgets6*) ok "computed dependencies: $depends" ;;
    *) fail "dependencies not computed from the programs: '$depends'" ;;
esac

dpkg -x "$deb" "$root/install"
usr="$root/install/usr"

out=$(desktop-file-validate "$usr/share/applications/velkaro.desktop" 2>&1) || true
if [ -z "$out" ]; then ok "desktop-file-validate"; else fail "desktop-file-validate: $out"; fi

if appstreamcli validate --no-net "$usr/share/metainfo/example.ostmarch.velkaro.metainfo.xml"; then
    ok "appstreamcli validate"
else
    fail "appstreamcli validate"
fi

for page in velkaro velkaro-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man $page failed"
    if [ -z "$warnings" ]; then ok "man --warnings $page"; else fail "man $page: $warnings"; fi
done

# The replay type by content: the package's own MIME data, compiled.
mkdir -p "$root/mime/mime/packages"
cp "$usr/share/mime/packages/velkaro.xml" "$root/mime/mime/packages/"
if XDG_DATA_HOME="$root/mime" XDG_DATA_DIRS="$root/mime" update-mime-database "$root/mime/mime" 2>&1 | grep .; then
    fail "update-mime-database complained about the MIME data"
else
    ok "update-mime-database"
fi

lintian_out=$(lintian --allow-root --display-info --tag-display-limit 0 "$deb" 2>&1) || true
if [ -n "$lintian_out" ]; then
    echo "lintian:"
    echo "$lintian_out" | sed 's/^/    /'
fi
if echo "$lintian_out" | grep -q '^E:'; then
    fail "lintian reports errors"
else
    ok "lintian: no errors ($(echo "$lintian_out" | grep -c '^W:') warnings)"
fi

# The installed command line tool, from the temporary root.
cli="$usr/bin/velkaro-cli"
version=$("$cli" --version 2>&1) || fail "velkaro-cli --version failed"
case "$version" in
    *1.0.0.5*) ok "velkaro-cli --version: $version" ;;
    *) fail "velkaro-cli --version printed '$version'" ;;
esac
# Three replays made by the build's generator (a build with the tests).
mkdir -p "$root/replays"
"$BUILD_DIR/bin/velkaro-gen-replays" "$root/replays" 3 small > /dev/null ||
    fail "no replays to list: $BUILD_DIR/bin/velkaro-gen-replays is missing or failed"
count=$(ls "$root/replays" | grep -c '\.rec$' || true)
listing=$("$cli" list --json "$root/replays") || fail "velkaro-cli list failed"
listed=$(printf '%s' "$listing" | grep -o '"versionText"' | wc -l)
if [ "$count" -gt 0 ] && [ "$listed" -eq "$count" ]; then
    ok "velkaro-cli list: $listed replays"
else
    fail "velkaro-cli list showed $listed of $count replays"
fi

[ "$failed" -eq 0 ] && echo "package checks passed" || { echo "package checks FAILED" >&2; exit 1; }
