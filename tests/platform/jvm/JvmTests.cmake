# The JVM host tests: the game's library inside Java 17's virtual machine, under -Xcheck:jni
# (tests/platform/jvm/java/org/pipit/test/JvmHostTest.java says what each mode checks).
# The library shows a VM its load hook and its natives, and nothing of the engine's own.
if(TARGET pipit_jvm)
  add_test(NAME Library.ExportsOnlyTheJniEntries
           COMMAND sh -c "nm -D --defined-only \"$1\" | awk '{print $3}' > \"$1.exports\" &&
                          grep -qx JNI_OnLoad \"$1.exports\" && grep -qx \"$2\" \"$1.exports\" &&
                          ! grep -vxE 'JNI_OnLoad|Java_org_pipit_game_[A-Za-z]+_[A-Za-z]+' \"$1.exports\""
                   sh $<TARGET_FILE:pipit_jvm> ${PIPIT_HOST_CALLBACK})
endif()

set(_jvm_skip "")
if(NOT TARGET pipit_jvm_jar)
  set(_jvm_skip "no JDK (scripts/install-deps installs openjdk-17-jdk-headless)")
elseif(PIPIT_SANITIZE OR PIPIT_TSAN)
  # The VM handles its own signals and runs threads the sanitizer runtime knows nothing of.
  set(_jvm_skip "not in a sanitizer build")
endif()
if(_jvm_skip)
  add_test(NAME Jvm.HostBridge COMMAND sh -c "echo \"JVM host tests skipped: $1\"; exit 77" sh
           "${_jvm_skip}")
  set_tests_properties(Jvm.HostBridge PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

find_package(Java 17 COMPONENTS Runtime Development REQUIRED)
include(UseJava)
set(_jvm_dir ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all -Werror)
add_jar(pipit_jvm_test SOURCES ${_jvm_dir}/java/org/pipit/test/JvmHostTest.java
        OUTPUT_NAME pipit-jvm-test OUTPUT_DIR ${CMAKE_BINARY_DIR}/jvm-test)
add_jar(pipit_jvm_broken_host SOURCES ${_jvm_dir}/brokenhost/org/pipit/game/HostActivity.java
        ${_jvm_dir}/brokenhost/org/pipit/game/HostConnectivity.java
        INCLUDE_JARS pipit_jvm_jar OUTPUT_NAME broken-host OUTPUT_DIR ${CMAKE_BINARY_DIR}/jvm-test)
get_target_property(_jvm_jar pipit_jvm_jar JAR_FILE)
get_target_property(_jvm_test_jar pipit_jvm_test JAR_FILE)
get_target_property(_jvm_broken_jar pipit_jvm_broken_host JAR_FILE)

set(_jvm_run ${_jvm_dir}/run-jvm-test.sh ${Java_JAVA_EXECUTABLE} ${_jvm_test_jar} ${CMAKE_BINARY_DIR})
set(_jvm_common --jar ${_jvm_jar} --assets ${PIPIT_ASSET_DIR})
# Each mode, with the script it plays (banner and monkey play their own).
set(_jvm_scripts calls=host-calls.txt broken=broken-host.txt banner= monkey=)
foreach(entry ${_jvm_scripts})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 mode)
  list(GET entry 1 script)
  set(script_args)
  if(script)
    set(script_args --script ${_jvm_dir}/${script})
  endif()
  add_test(NAME Jvm.${mode}
           COMMAND ${_jvm_run} ${mode} ${_jvm_common} ${script_args}
                   --work ${CMAKE_BINARY_DIR}/jvm-test/${mode} --pipit $<TARGET_FILE:pipit>
                   --broken ${_jvm_broken_jar})
  set_tests_properties(Jvm.${mode} PROPERTIES TIMEOUT 900)
endforeach()
