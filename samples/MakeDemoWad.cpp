// Placeholder: writes samples/demo.wad once written.
int main() { return 0; }
