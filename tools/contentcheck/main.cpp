// Placeholder entry point until the checker lands.
int main() { return 1; }
