"""The project's tests; the Python part is the end-to-end harness in tests/e2e."""
