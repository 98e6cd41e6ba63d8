#!/usr/bin/env bash
# Fails on an include that goes against the layering of the libraries:
#   wad      includes nothing of the others
#   outline  includes wad             pose  includes wad
#   render   includes wad and pose      objects  includes wad and pose
#   scene    includes wad, outline, pose and render
#   session  includes wad, outline, pose, render, scene, objects, png and gltf
#   png      includes nothing of the others
#   gltf     includes wad, pose, objects and png
#   ui       includes wad, outline, pose, render, scene and session: the window draws posed meshes
#            and lists the record and its outline; the commands it runs are the session's operations,
#            so it includes neither the mover (objects) nor the export (gltf, png)
#   cli      includes wad, outline and session: a face parses, calls the session's operation and
#            presents its result, so it includes what it lists (the record, the outline, its text) and
#            not the libraries that do the commands (pose, objects, png, gltf, render)
# and wad, outline, pose, render, scene, objects, session, png and gltf include nothing of Qt. System headers of POSIX
# (unistd.h, fcntl.h, sys/...) and of Windows (windows.h, io.h, ...) appear
# only in files under a posix/ or windows/ folder, the few system calls'
# own forms, so that everything else, the window's code included, stays
# portable. A library's own headers
# are included by plain name (from its own folder), by their path within the
# library ("window/Pellomar_Main.h" in ui/) or as "<library>/<File>.h";
# an include that climbs out of the folder ("../") is refused as well, since
# the build's include folders would not catch it. Prints every offending line.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [wad]="wad"
  [outline]="wad outline"
  [pose]="wad pose"
  [render]="wad pose render"
  [objects]="wad pose objects"
  [scene]="wad outline pose render scene"
  [session]="wad outline pose render scene objects png gltf session"
  [png]="png"
  [gltf]="wad pose objects png gltf"
  [ui]="wad outline pose render scene session ui"
  [cli]="wad outline session cli"
)
qt_free=" wad outline pose render scene objects session png gltf "
posix_headers='(unistd|fcntl|dirent|poll|pthread|termios|dlfcn|pwd|grp|sched|spawn|libgen|strings|syslog)\.h|(sys|netinet|arpa)/.*'
windows_headers='(windows|winbase|winnt|io|direct|shellapi|shlobj|conio|process)\.h'

project_prefixes=" wad outline pose render scene objects session png gltf ui cli samples support fuzz tests bench "

bad=0
complain() { echo "$1: $2"; bad=1; }

for library in "${!allowed[@]}"; do
  [ -d "$library" ] || continue
  while IFS= read -r file; do
    folder=$(dirname "$file")
    lineno=0
    while IFS= read -r line; do
      lineno=$((lineno + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
      quote=${BASH_REMATCH[1]}
      target=${BASH_REMATCH[2]}
      where="$file:$lineno"
      if [[ $target == *../* ]]; then
        complain "$where" "climbs out of $library/: $target"
        continue
      fi
      if [[ $quote == "<" && $qt_free == *" $library "* && $target =~ ^Q[A-Za-z]*(/|$) ]]; then
        complain "$where" "$library/ is free of Qt: <$target>"
        continue
      fi
      if [[ $quote == "<" && ! $file =~ /(posix|windows)/ ]]; then
        if [[ ${target,,} =~ ^($posix_headers)$ ]]; then
          complain "$where" "a POSIX header outside posix/: <$target>"
          continue
        fi
        if [[ ${target,,} =~ ^($windows_headers)$ ]]; then
          complain "$where" "a Windows header outside windows/: <$target>"
          continue
        fi
      fi
      first=${target%%/*}
      if [[ $target == */* && $project_prefixes == *" $first "* ]]; then
        [[ " ${allowed[$library]} " == *" $first "* ]] ||
          complain "$where" "$library/ may not include $first/: $target"
      elif [[ $quote == '"' && ! -e "$folder/$target" && ! -e "$library/$target" && $target != *.moc && $target != moc_* ]]; then
        complain "$where" "not a file of $library/: \"$target\""
      fi
    done <"$file"
  done < <(find "$library" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort)
done

# Inside ui/ the window's parts depend one way, so that no include circle
# runs through the window: base/ (the pieces every part shares: attempts,
# status codes, file names, settings, written files) and platform/ include no
# other part of ui/; commands/, tree/, inspector/ and preview/ include
# neither window/ nor app/. Only window/ and app/ put the window together.
while IFS= read -r file; do
  part=${file#ui/}
  part=${part%%/*}
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(window|app|commands|tree|inspector|preview|platform|base)/ ]] || continue
    target=${BASH_REMATCH[1]}
    case $part in
      base|platform) [[ $target == "$part" ]] || complain "$file:$lineno" "ui/$part/ includes no other part of the window: $target/" ;;
      *) [[ $target == window || $target == app ]] && complain "$file:$lineno" "ui/$part/ may not include $target/ (the window includes its parts, not the other way)" ;;
    esac
  done <"$file"
done < <(find ui/base ui/platform ui/commands ui/tree ui/inspector ui/preview -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$bad" -ne 0 ]; then
  echo "includes against the layering wad <- outline, pose <- render, session <- ui, cli, or system headers outside posix/ and windows/ (see scripts/check-includes.sh)"
  exit 1
fi
echo "includes follow the layering wad <- outline, pose <- render, session <- ui, cli; system headers only in posix/ and windows/"
