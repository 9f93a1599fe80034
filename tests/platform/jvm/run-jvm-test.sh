#!/bin/sh
# Runs one JVM host test under -Xcheck:jni and fails it on any warning of the VM's JNI checks.
#   run-jvm-test.sh JAVA TEST_JAR LIBRARY_DIR MODE OPTIONS...
java=$1 jar=$2 libdir=$3
shift 3
out=$(mktemp "${TMPDIR:-/tmp}/pipit-jvm-test.XXXXXX")
"$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$jar" org.pipit.test.JvmHostTest "$@" \
  >"$out" 2>&1
rc=$?
cat "$out"
# The VM's checks say "WARNING in native method: ..." (and "WARNING: JNI local refs ..."); the
# game's own warnings are "[warn] ...", so upper case is the VM's alone.
if grep -n 'WARNING\|FATAL ERROR' "$out" >/dev/null; then
  echo "FAILED: the VM's JNI checks warned:"
  grep -n 'WARNING\|FATAL ERROR' "$out"
  rc=1
fi
rm -f "$out"
exit $rc
