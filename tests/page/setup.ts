// Runs around every page-test file: the file's shared browser goes when its last test has run.
import { afterAll } from 'vitest';
import { closeFileBrowser } from './harness';

afterAll(closeFileBrowser);
