#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), then a ThreadSanitizer build of the tests that hand work
# between threads. Usage: scripts/test.sh [--quick]  (--quick: no sanitizer builds)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
presets=(release asan)
[ "${1:-}" = "--quick" ] && presets=(release)
for preset in "${presets[@]}"; do
  echo "== $preset: build"
  bash scripts/build.sh "$preset"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = release ]; then
    echo "== release: every benchmark once, briefly (a smoke run, not a timing)"
    bash scripts/bench-smoke.sh build/release
  fi
done
if [ "${1:-}" != "--quick" ]; then
  # Only the test programs whose tests cross threads are built, to keep the run short.
  echo "== tsan: build the cross-thread tests"
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target hr_tests_sdk hr_tests_engine
  echo "== tsan: test"
  ctest --preset tsan -j "$jobs" -R '^(MainThread|AdSdkThreads|RewardedFlow|AppOpenAd|VideoPlayerTest)\.|^SceneFixture\.(ReadersOfADocumentBeingParsed|APrefetchedScene)'
fi
if [ -x scripts/fuzz-smoke.sh ] && [ "${1:-}" != "--quick" ]; then
  echo "== fuzz: short runs over the seed corpora"
  bash scripts/fuzz-smoke.sh
fi
echo "== all tests passed"
