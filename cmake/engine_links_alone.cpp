// Linked with every object of the engine library and nothing of the host's: the link fails
// when an engine file calls into the host other than through the host interface.
int main() { return 0; }
