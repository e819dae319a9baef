#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh built in <build-dir>: lintian finds no error
# in any of them (its warnings are printed), and a program that links toolbelt alone brings in
# neither X11, PAM nor simdjson, through any package the family's packages depend on.
#
#   bash scripts/check_packages.sh <build-dir>
set -euo pipefail
dir=$1
shopt -s nullglob
debs=("$dir"/*.deb "$dir"/*.ddeb)
[ ${#debs[@]} -gt 0 ] || { echo "no packages in $dir" >&2; exit 1; }

echo "-- lintian"
# Warnings are shown; only errors fail.
status=0
report=$(lintian --fail-on error --no-tag-display-limit "${debs[@]}" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
if [ $status -ne 0 ]; then
  echo "lintian reports errors (above)" >&2
  exit 1
fi

echo "-- what librigprobe-toolbelt brings in"
# Depends of a package built here, by name: "name (>= v), other" -> "name other".
declare -A depends
for deb in "${debs[@]}"; do
  depends[$(dpkg-deb -f "$deb" Package)]=$(dpkg-deb -f "$deb" Depends |
                                             sed -E 's/\([^)]*\)//g; s/[,|]/ /g')
done
toolbelt=$(printf '%s\n' "${!depends[@]}" | grep -E '^librigprobe-toolbelt[0-9]+$')
seen=" "
todo=("$toolbelt")
while [ ${#todo[@]} -gt 0 ]; do
  package=${todo[0]}
  todo=("${todo[@]:1}")
  case "$seen" in *" $package "*) continue ;; esac
  seen+="$package "
  [ -n "${depends[$package]+set}" ] || continue  # a system package: its name is enough
  # shellcheck disable=SC2206  # the names are words
  todo+=(${depends[$package]})
done
echo "  $seen"
if grep -qE ' (libx11|libxcb|libpam|libsimdjson)[^ ]*' <<<"$seen"; then
  echo "$toolbelt brings in X11, PAM or simdjson" >&2
  exit 1
fi
