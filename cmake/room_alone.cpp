// A program of one room library linked whole, with nothing but the rooms
// below it: it builds only when the room calls no room above it.
int main() { return 0; }
