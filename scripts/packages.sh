# Debian packages the project needs, installed with apt-get only when missing.
# Source this file, then call: ensure_packages build [test] [run]
packages_build=(cmake ninja-build g++ clang libclang-rt-14-dev lld libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libvulkan-dev glslang-tools libstb-dev)
packages_test=(python3 python3-numpy python3-pil jq ffmpeg imagemagick sox xvfb xauth xdotool xclip x11-utils time libgl1-mesa-dri mesa-vulkan-drivers spirv-tools)
packages_run=()

ensure_packages() {
  local wanted=() missing=() group pkg
  for group in "$@"; do
    local -n list="packages_$group"
    wanted+=("${list[@]}")
  done
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
  fi
}
