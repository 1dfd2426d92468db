// VersionOnlyLibrary.cpp — a shared object that says it is lime, with
// lime_version, and has none of lime's other entries: the program must
// refuse it by the first entry it lacks rather than bind half a table.
extern "C" __attribute__((visibility("default"))) int lime_version(void) { return 1; }
