#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what clang-format makes of it with
# the project's .clang-format, or a tracked Python file from what black makes of it (its settings
# in pyproject.toml). `bash scripts/check-format.sh --fix` formats them in place. The files are
# checked side by side, a batch of them per clang-format process.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in clang-format black; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "format: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

mapfile -t files < <(git ls-files '*.cpp' '*.h')
mapfile -t python_files < <(git ls-files '*.py')
if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" clang-format -i
    black -q "${python_files[@]}"
    exit 0
fi

# shellcheck disable=SC2016 # the inner script expands its own arguments
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" sh -c \
    'for file; do clang-format "$file" | cmp -s - "$file" || echo "$file"; done' sh | sort)
mapfile -t unformatted_python < <(black --check "${python_files[@]}" 2>&1 |
    sed -n 's/^would reformat //p' | sort)
unformatted+=("${unformatted_python[@]}")
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "format: ${#unformatted[@]} files differ from clang-format's or black's output (fix: bash scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} C++ files as .clang-format says, ${#python_files[@]} Python files as black says"
