#!/usr/bin/env bash
# Checks the dynamic symbols a shared library of the family defines (cmake/symbols/README.md):
# each carries a version, and none is an instantiation of the standard library.
#
#   bash scripts/check_symbols.sh <library.so>...
set -euo pipefail
status=0
for lib in "$@"; do
  # Name and section index of every defined symbol; the version nodes themselves are absolute.
  defined=$(readelf --dyn-syms --wide "$lib" |
              awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $7 != "ABS" { print $8 }')
  unversioned=$(grep -v '@' <<<"$defined" || true)
  if [ -n "$unversioned" ]; then
    echo "$lib: symbols without a version:" >&2
    c++filt <<<"$unversioned" | sed 's/^/  /' >&2
    status=1
  fi
  # A name of std (its class data and local statics too); a function template's return type may
  # come first.
  standard=$(sed 's/@.*//' <<<"$defined" | c++filt |
               grep -E '^((typeinfo|typeinfo name|vtable|VTT|guard variable) for )?([^ (]+ )?std::' ||
               true)
  if [ -n "$standard" ]; then
    echo "$lib: exports the standard library's" >&2
    sed 's/^/  /' <<<"$standard" >&2
    status=1
  fi
done
exit $status
