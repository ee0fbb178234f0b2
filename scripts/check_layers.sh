#!/usr/bin/env bash
# Checks that the source folders depend on each other only as the README's layering allows:
# every quoted #include in src/ names a header of the file's own folder or of a folder below it,
# every library a folder links is one it may use and actually includes (and every folder it
# includes is linked), Qt and OpenGL appear only where they belong, and no test, tool or
# benchmark compiles a source file of src/ into itself. Prints each breach; exits 1 if any.
# usage: scripts/check_layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# Folder -> the folders it may use (the layering of the README, lowest first).
declare -A allowed=(
  [mapdata]=""
  [extract]="mapdata"
  [navigation]="mapdata"
  [export]="mapdata extract"
  [render]="mapdata extract navigation"
  [picking]="mapdata extract navigation render"
  [panel]="mapdata extract navigation export render"
  [app]="mapdata extract navigation export render picking panel"
)
qt_folders=" panel app "
gl_folders=" render picking app "

failures=0
fail() {
  echo "layers: $*"
  failures=$((failures + 1))
}

# Header name -> folder under src/ (header names are unique across src/).
declare -A home
while IFS= read -r header; do
  name="${header##*/}"
  folder="${header#src/}"
  folder="${folder%%/*}"
  if [ -n "${home[$name]:-}" ] && [ "${home[$name]}" != "$folder" ]; then
    fail "$name is in both src/${home[$name]} and src/$folder"
  fi
  home[$name]="$folder"
done < <(find src -name '*.h' | sort)

for folder in "${!allowed[@]}"; do
  [ -d "src/$folder" ] || fail "src/$folder is missing"
done
for dir in src/*/; do
  folder="$(basename "$dir")"
  [ -n "${allowed[$folder]+x}" ] || fail "src/$folder is not in the layering"
done

declare -A includes  # folder -> folders its files include
for folder in "${!allowed[@]}"; do
  used=" "
  while IFS=: read -r file _ line; do
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name="${BASH_REMATCH[1]##*/}"
      target="${home[$name]:-}"
      [ -z "$target" ] && continue  # a header from outside src/ (a library's own)
      [ "$target" = "$folder" ] && continue
      if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
        fail "$file includes $name from src/$target, which src/$folder may not use"
      fi
      [[ "$used" == *" $target "* ]] || used+="$target "
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*|Qt[A-Za-z]*/)[^\>]*\> ]]; then
      [[ "$qt_folders" == *" $folder "* ]] || fail "$file includes Qt (${BASH_REMATCH[1]})"
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(GL|EGL)/ ]]; then
      [[ "$gl_folders" == *" $folder "* ]] || fail "$file includes OpenGL"
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '#[[:space:]]*include' "src/$folder" || true)
  includes[$folder]="$used"
done

# The libraries each folder's CMakeLists.txt links (rvx_library ... LIBS ... and
# target_link_libraries), as one list of words.
for folder in "${!allowed[@]}"; do
  cmake_file="src/$folder/CMakeLists.txt"
  [ -f "$cmake_file" ] || { fail "$cmake_file is missing"; continue; }
  links="$(sed 's/#.*//' "$cmake_file" | tr '\n' ' ' |
    grep -oE '(rvx_library|target_link_libraries)\([^)]*\)' |
    sed -E 's/^(rvx_library|target_link_libraries)\(//; s/\)$//' |
    tr ' ' '\n' | grep -E '^(rvx_[a-z]+|Qt6::.*|OpenGL::.*|GLU)$' || true)"
  own="rvx_$folder"
  linked=" "
  for lib in $links; do
    case "$lib" in
      "$own") ;;
      rvx_*)
        target="${lib#rvx_}"
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
          fail "$cmake_file links $lib, which src/$folder may not use"
        elif [[ "${includes[$folder]}" != *" $target "* ]]; then
          fail "$cmake_file links $lib, but nothing in src/$folder includes its headers"
        fi
        linked+="$target "
        ;;
      Qt6::*) [[ "$qt_folders" == *" $folder "* ]] || fail "$cmake_file links $lib" ;;
      OpenGL::* | GLU) [[ "$gl_folders" == *" $folder "* ]] || fail "$cmake_file links $lib" ;;
    esac
  done
  for target in ${includes[$folder]}; do
    [[ "$linked" == *" $target "* ]] ||
      fail "src/$folder includes headers of src/$target but $cmake_file does not link rvx_$target"
  done
done

# Tests, tools and benchmarks link the libraries; they never compile a file of src/ again.
while IFS= read -r hit; do
  fail "$hit compiles a source file of src/"
done < <(grep -rnE '(CMAKE_SOURCE_DIR|PROJECT_SOURCE_DIR)\}/src/[^ )]*\.cpp' \
  --include=CMakeLists.txt --include='*.cmake' tests tools bench || true)

if [ "$failures" -gt 0 ]; then
  echo "layers: $failures breach(es)"
  exit 1
fi
echo "layers: every include and link follows the layering"
