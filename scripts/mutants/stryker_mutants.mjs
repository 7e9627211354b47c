// SPDX-License-Identifier: MIT
// The mutants Stryker's instrumenter makes of each JavaScript file named, as
// JSON lines: the file, the span it replaces (lines and columns from 0), the
// replacement and the mutator's name. Only the list is taken: each mutant is
// later written into a copy of the file alone.
//   node stryker_mutants.mjs FILE...
import { Instrumenter } from '@stryker-mutator/instrumenter';
import { readFileSync } from 'node:fs';

const quiet = () => {};
const logger = {
    isTraceEnabled: () => false, isDebugEnabled: () => false, isInfoEnabled: () => false,
    isWarnEnabled: () => true, isErrorEnabled: () => true, isFatalEnabled: () => true,
    trace: quiet, debug: quiet, info: quiet,
    warn: (...words) => console.error(...words), error: (...words) => console.error(...words),
    fatal: (...words) => console.error(...words),
};
const files = process.argv.slice(2).map(name => ({ name, content: readFileSync(name, 'utf8'), mutate: true }));
const { mutants } = await new Instrumenter(logger).instrument(files,
    { plugins: null, excludedMutations: [], ignorers: [], noHeader: true });
for (const m of mutants) {
    const { start, end } = m.location;
    console.log(JSON.stringify({
        file: m.fileName, start: [start.line, start.column], end: [end.line, end.column],
        replacement: m.replacement, rule: m.mutatorName, tool: 'stryker',
    }));
}
