// PLACEHOLDER: the runner is written by the backend owner.
int main() { return 0; }
