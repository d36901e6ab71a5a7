# Sourced by the window tests: `needs TOOL...` fails the test, saying which, when a tool it names is
# not installed (./tools/bootstrap.sh installs them).
needs() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "$tool is not installed: the window tests need it (./tools/bootstrap.sh installs it)"
            exit 1
        }
    done
}
