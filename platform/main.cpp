// The pipit executable: parses the command line and runs the desktop window or the headless driver.
int main() { return 0; }
