import { useMemo } from 'react';
/**
 * The same object back for as long as every field holds the same value
 * (`Object.is`), so a context value lists its fields once instead of once
 * more as a dependency list that can fall out of step with it. Each call site
 * must pass the same keys in the same order on every render, as an object
 * literal does.
 */
export function useFieldMemo(value) {
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the fields are the dependencies
    return useMemo(() => value, Object.values(value));
}
