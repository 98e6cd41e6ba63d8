# The one build folder of ./scripts/run.sh and ./scripts/test.sh and its
# options, sourced by both: a folder configured by one is the other's as it
# is, so neither recompiles what the other built, and `cmake --install build`
# installs both programs whichever ran last.
pellomar_build_dir=build

# Configures build/ (quietly when it is configured already with these options).
pellomar_configure() {
  cmake -S . -B "$pellomar_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_WERROR=ON \
    -DPELLOMAR_UI=ON -DPELLOMAR_TESTS=ON -DPELLOMAR_BENCH=ON -DPELLOMAR_PACKAGING=ON >/dev/null
}
