// Owns the test executables' shared precompiled header; runs nothing.
int main()
{
    return 0;
}
