// The application's own code lives in the subsystem folders; this unit keeps the library
// non-empty while they grow.
namespace app {
int coreVersion() { return 1; }
} // namespace app
