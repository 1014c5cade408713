# Sourced by the install tests: the command lines of the README's install
# section, as a new user types them (one a line, without the indent).
readme_install_lines() {
  readme_block "$1" '^Installing, from a fresh clone'
}

# The lines of the README's first indented block after the paragraph that
# starts with the pattern.
readme_block() {
  awk -v start="$2" '$0 ~ start { on = 1; next }
       on && /^    / { print substr($0, 5); seen = 1; next }
       on && seen && /^[^ ]/ { exit }' "$1/README.md"
}

# The build folder that the README's install line names.
readme_install_tree() {
  readme_install_lines "$1" | sed -n 's/^sudo cmake --install \([^ ]*\)$/\1/p'
}
