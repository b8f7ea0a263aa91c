#!/bin/bash
# Usage: check_layers.sh <source-root>
#
# The libraries form a stack: a library calls down only, never up. When a
# lower library needs something from a higher one it reaches it through a hook
# table that the runner fills at start-up, so it never includes the higher
# library's headers. This check fails on any include that breaks the stack, and
# on any include of a platform backend header (platform/<sub>/X.h) from outside
# platform/: only the top-level platform/X.h interfaces are public. It also fails on
# two units (a source with its header) that include each other's headers, in the source
# or through the header, and on two source files of one name.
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

# Two units, each a source with its header, that include each other's headers make a
# circle, whether the source or the header includes: neither can be read, changed or
# tested without the other. A header without a source of its own is part of the units
# that include it, and closes no circle. Only these pairs still make one ("first second",
# their sources in byte order); the list only ever shrinks.
circles_allowed=(
  "script/Interpreter.cpp script/Script.cpp"
)
declare -A circle_allow
for entry in "${circles_allowed[@]}"; do circle_allow[$entry]=1; done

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

# Circles of two units, reported at the first include of the first unit.
declare -A reaches sources
while IFS= read -r hit; do
  path=${hit%%:*}; rest=${hit#*:}
  line=${rest%%:*}; text=${rest#*:}
  [[ $text =~ $include_re && -n ${BASH_REMATCH[2]} ]] || continue
  key="${path%.*}|${BASH_REMATCH[2]}"
  [[ -n ${reaches[$key]} ]] || reaches[$key]="$path:$line"
done < <(find ${stack[*]} -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 2>/dev/null | sort -z |
         xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include')
while IFS= read -r path; do
  sources[${path%.*}]=$path
done < <(find ${stack[*]} -type f \( -name '*.cpp' -o -name '*.c' \) 2>/dev/null)
for key in "${!reaches[@]}"; do
  first=${key%%|*}; header=${key#*|}
  second=${header%.h}
  [[ $header == *.h && $second != "$first" && -n ${sources[$first]} && -n ${sources[$second]} ]] || continue
  [[ ${sources[$first]} < ${sources[$second]} ]] || continue
  back=${reaches["$second|$first.h"]}
  [[ -n $back && -z ${circle_allow["${sources[$first]} ${sources[$second]}"]} ]] || continue
  echo "${reaches[$key]}: includes $header, and ${back%:*} includes $first.h: a circle"
  offences=$((offences + 1))
done

# Two source files of one name in different folders are easily taken for each other (in
# a stack trace, a profile, a search); only each program's main.cpp shares its name.
declare -A named
while IFS= read -r path; do
  name=${path##*/}
  [[ $name == main.cpp ]] && continue
  if [[ -n ${named[$name]} ]]; then
    echo "$path:1: is named as ${named[$name]} is"
    offences=$((offences + 1))
  else
    named[$name]=$path
  fi
done < <(find ${stack[*]} -type f \( -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort)

(( offences == 0 ))
