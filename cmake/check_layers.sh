#!/bin/bash
# Usage: check_layers.sh <source-root>
#
# The libraries form a stack: a library calls down only, never up. When a
# lower library needs something from a higher one it reaches it through a hook
# table that the runner fills at start-up, so it never includes the higher
# library's headers. This check fails on any include that breaks the stack, and
# on any include of a platform backend header (platform/<sub>/X.h) from outside
# platform/: only the top-level platform/X.h interfaces are public.
#
# Includes in <...> count the same way when they name a project folder. Any
# other <...> header with a dot or a slash in its name (a system, POSIX or
# third-party header: SDL, GL, AL, GTK, png, zlib, ...) is refused outside
# platform/, unless the file and header are on the allow list below; the C++
# standard headers (no dot, no slash) are always fine.

# From the floor up; a folder may include its own headers and those of any
# folder on a lower rank. Folders sharing a rank must not include each other.
stack=(platform core script graphics sound world multiplayer windows builtins runner "tools app")

# Outside platform/ only these files may include these headers ("path <header>").
# The typed stream's compressed field is zlib's format by definition; every other backend
# is behind platform/. The list only ever shrinks.
allowed=(
  "core/CStream.cpp <zlib.h>"
)
declare -A allow
for entry in "${allowed[@]}"; do allow[$entry]=1; done

if [[ $# -ne 1 || ! -d $1 ]]; then
  echo "usage: check_layers.sh <source-root>" >&2
  exit 2
fi
cd "$1" || exit 2

declare -A rank
for i in "${!stack[@]}"; do
  for folder in ${stack[i]}; do rank[$folder]=$i; done
done

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*("([^"]+)"|<([^>]+)>)'
offences=0
for own in ${stack[*]}; do
  [[ -d $own ]] || continue
  while IFS= read -r hit; do
    path=${hit%%:*}; rest=${hit#*:}
    line=${rest%%:*}; text=${rest#*:}
    [[ $text =~ $include_re ]] || continue
    header=${BASH_REMATCH[2]}${BASH_REMATCH[3]}
    target=${header%%/*}
    if [[ -n ${BASH_REMATCH[3]} && ( $header != */* || -z ${rank[$target]} ) ]]; then
      # A system or third-party header.
      [[ $own != platform && $header == *[./]* && -z ${allow["$path <$header>"]} ]] || continue
      echo "$path:$line: includes <$header>, a system or third-party header outside platform"
      offences=$((offences + 1))
      continue
    fi
    [[ $header == */* && -n $target && -n ${rank[$target]} && $target != "$own" ]] || continue
    if (( rank[$target] > rank[$own] )); then
      echo "$path:$line: includes $header, a header of a library above $own"
    elif (( rank[$target] == rank[$own] )); then
      echo "$path:$line: includes $header, a header of a library beside $own"
    elif [[ $target == platform && ${header#platform/} == */* ]]; then
      echo "$path:$line: includes $header, a platform backend header"
    else
      continue
    fi
    offences=$((offences + 1))
  done < <(find "$own" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z |
           xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include')
done

(( offences == 0 ))
