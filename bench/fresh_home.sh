# Sourced by the benchmarks that start the window or the helper: points HOME and the XDG folders
# at a fresh tree under $1 (with a private runtime folder for the channels) and runs offscreen.
fresh_home() {
  mkdir -p "$1/home" "$1/data" "$1/config" "$1/cache" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME="$1/home" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" \
    XDG_CACHE_HOME="$1/cache" XDG_RUNTIME_DIR="$1/runtime" QT_QPA_PLATFORM=offscreen
  unset DISPLAY WAYLAND_DISPLAY
}
